#include "ui/shell/tree_prop_sheet.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPalette>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <optional>
#include <set>
#include <vector>

#include "ui/shell/property_page.h"
#include "core/base/prompt.h"
#include "core/base/texts.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "ui/shell/string_table.h"

namespace trelvo {
namespace {

constexpr int kPageIndexRole = Qt::UserRole + 1;
constexpr const char* kSaveSettingsText = "Save Settings\u2026";
constexpr const char* kDiscardQuestion = "Discard the settings of this project?";
const QColor kMaskColour(0, 128, 128);

QPixmap Masked(QPixmap pixmap) {
    pixmap.setMask(pixmap.createMaskFromColor(kMaskColour, Qt::MaskInColor));
    return pixmap;
}

// A closed folder.
QPixmap GroupImage() {
    QPixmap pixmap(16, 16);
    pixmap.fill(kMaskColour);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 13, 10);                       // body
    p.drawRect(1, 2, 5, 2);                         // tab
    p.setPen(QColor(255, 236, 160));
    p.drawLine(2, 5, 13, 5);                        // light edge
    p.end();
    return Masked(pixmap);
}

// A sheet of paper with a folded corner and lines of text.
QPixmap PageImage() {
    QPixmap pixmap(16, 16);
    pixmap.fill(kMaskColour);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath outline;
    outline.moveTo(3, 1);
    outline.lineTo(10, 1);
    outline.lineTo(13, 4);
    outline.lineTo(13, 14);
    outline.lineTo(3, 14);
    outline.closeSubpath();
    p.setPen(QColor(64, 64, 96));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(QColor(89, 79, 191));
    for (int y = 6; y <= 12; y += 2) p.drawLine(5, y, 11, y);
    p.end();
    return Masked(pixmap);
}

QStringList CaptionParts(const QString& caption) {
    QStringList parts = caption.split(QStringLiteral("::"));
    if (parts.isEmpty()) parts << caption;
    return parts;
}

QString Formatted(const QString& pattern, const QString& name) {
    QString text = pattern;
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0) text.replace(at, 2, name);
    return text;
}

}  // namespace

std::array<QPixmap, 2> CTreePropSheet::DefaultTreeImages() { return {GroupImage(), PageImage()}; }

CTreePropSheet::CTreePropSheet(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("treePropSheet"));
    setSizeGripEnabled(false);
    // The sheet speaks in the pages' own font.
    setFont(DialogFont(DialogSpec{}));
    images = DefaultTreeImages();
    emptyPageText = LoadString(texts::kEmptyPageText);

    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("pageTree"));
    tree->setAccessibleName(QStringLiteral("Pages"));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setRootIsDecorated(true);
    tree->setIconSize(QSize(16, 16));
    tree->setUniformRowHeights(true);
    tree->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 30);
    connect(tree, &QTreeWidget::currentItemChanged, this, &CTreePropSheet::TreeNodeChanged);
    // A mouse press makes the pressed node current before it selects it, so
    // a refused page change would leave the highlight on the pressed node.
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CTreePropSheet::KeepSelectionOnShownNode);

    captionBar = new QLabel(this);
    captionBar->setObjectName(QStringLiteral("captionBar"));
    captionBar->setAccessibleName(QStringLiteral("Page caption"));
    QFont captionFont = captionBar->font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.15);
    captionBar->setFont(captionFont);
    // White on a blue shading to the right, drawn from the palette (a style
    // sheet would put the whole style sheet machinery in front of the sheet's
    // first paint).
    QLinearGradient shading(0, 0, 1, 0);
    shading.setCoordinateMode(QGradient::ObjectMode);
    shading.setColorAt(0, QColor(0x3a, 0x5f, 0x9a));
    shading.setColorAt(1, QColor(0xa9, 0xc3, 0xe8));
    QPalette captionColours = captionBar->palette();
    captionColours.setBrush(QPalette::Window, shading);
    captionColours.setColor(QPalette::WindowText, Qt::white);
    captionBar->setPalette(captionColours);
    captionBar->setAutoFillBackground(true);
    captionBar->setContentsMargins(8, 4, 8, 4);

    stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("pageArea"));
    emptyPage = new QLabel(stack);
    emptyPage->setObjectName(QStringLiteral("emptyPage"));
    emptyPage->setAlignment(Qt::AlignCenter);
    emptyPage->setWordWrap(true);
    emptyPage->setEnabled(false);
    stack->addWidget(emptyPage);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    okButton->setText(QStringLiteral("OK"));
    cancelButton->setText(QStringLiteral("Cancel"));
    saveButton = buttons->addButton(QString::fromUtf8(kSaveSettingsText), QDialogButtonBox::ActionRole);
    saveButton->setObjectName(QStringLiteral("saveSettingsButton"));
    saveButton->setToolTip(QStringLiteral("Writes every choice of these pages to a settings file, without "
                                          "generating; trelvo-wizard --settings FILE opens it again."));
    okButton->setDefault(true);
    okButton->setAccessibleName(okButton->text());
    cancelButton->setAccessibleName(cancelButton->text());
    saveButton->setAccessibleName(saveButton->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &CTreePropSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTreePropSheet::CancelRequested);
    connect(saveButton, &QPushButton::clicked, this, [this] { SaveSettings(); });

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(captionBar);
    right->addWidget(stack, 1);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(tree);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(top, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(buttons);
}

CTreePropSheet::~CTreePropSheet() = default;

void CTreePropSheet::SetRun(WizardRun& other) {
    run = &other;
    for (CPropertyPage* page : pages) page->SetRun(other);
}

void CTreePropSheet::AddPage(CPropertyPage* page) {
    const int index = PageCount();
    page->SetRun(*run);
    pages.push_back(page);
    stack->addWidget(page);
    connect(page, &CPropertyPage::endDialogRequested, this, &CTreePropSheet::PageEndsDialog);
    connect(page, &CPropertyPage::pageRequested, this, [this](const QString& caption) {
        pageRequested = true;
        SelectPageByCaption(caption);
    });
    connect(page, &CPropertyPage::deviceNoteChanged, this, [this, page] {
        if (page == activePage) ShowCaption();
    });

    const QStringList parts = CaptionParts(page->Caption());
    QTreeWidgetItem* parent = nullptr;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        QTreeWidgetItem* group = nullptr;
        const int children = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int c = 0; c < children && !group; ++c) {
            QTreeWidgetItem* child = parent ? parent->child(c) : tree->topLevelItem(c);
            if (child->text(0) == parts[i] && child->data(0, kPageIndexRole).toInt() < 0) group = child;
        }
        if (!group) {
            group = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
            group->setText(0, parts[i]);
            group->setData(0, kPageIndexRole, -1);
            group->setIcon(0, images[0]);
        }
        parent = group;
    }
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, parts.back());
    node->setData(0, kPageIndexRole, index);
    node->setIcon(0, images[1]);
    pageNodes.push_back(node);
    pageAreaFitted = false;  // measured once, when the sheet starts
}

CPropertyPage* CTreePropSheet::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages[index] : nullptr;
}

QTreeWidgetItem* CTreePropSheet::NodeOfPage(int index) const {
    return index >= 0 && index < PageCount() ? pageNodes[index] : nullptr;
}

void CTreePropSheet::SetTreeImages(const std::array<QPixmap, 2>& newImages) {
    images = newImages;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setIcon(0, images[(*it)->data(0, kPageIndexRole).toInt() < 0 ? 0 : 1]);
}

void CTreePropSheet::FitPageArea() {
    if (pageAreaFitted) return;
    QSize size(0, 0);
    for (const CPropertyPage* page : pages) size = size.expandedTo(page->DialogSize());
    stack->setMinimumSize(size);
    // Every entry of the tree in view, expanded as the sheet starts: the
    // sheet is never so small that the tree's last entries are cut or it
    // scrolls.
    int entries = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) ++entries;
    if (entries > 0)
        tree->setMinimumHeight(entries * tree->sizeHintForRow(0) + 2 * tree->frameWidth());
    pageAreaFitted = true;
}

void CTreePropSheet::showEvent(QShowEvent* event) {
    FitPageArea();  // also when shown without exec()
    QDialog::showEvent(event);
}

bool CTreePropSheet::SelectPage(int index) { return SelectNode(NodeOfPage(index)); }

bool CTreePropSheet::SelectPageByCaption(const QString& caption) {
    for (int index = 0; index < PageCount(); ++index)
        if (pages[static_cast<std::size_t>(index)]->Caption() == caption) return SelectPage(index);
    return false;
}

bool CTreePropSheet::SelectNode(QTreeWidgetItem* node) {
    if (!node) return false;
    if (node == shownNode) return true;
    if (activePage && !activePage->RequestLeave()) return false;
    ShowNode(node);
    return true;
}

void CTreePropSheet::ShowNode(QTreeWidgetItem* node) {
    shownNode = node;
    {
        const QSignalBlocker quiet(tree);
        tree->setCurrentItem(node);
    }
    captionBar->setText(node->text(0));
    const int index = node->data(0, kPageIndexRole).toInt();
    if (index < 0) {
        activePage = nullptr;
        emptyPage->setText(Formatted(emptyPageText, node->text(0)));
        stack->setCurrentWidget(emptyPage);
        ChainTabOrder();
        return;
    }
    activePage = pages[index];
    stack->setCurrentWidget(activePage);
    activePage->Activate();
    WatchEdits(activePage);
    ShowCaption();
    ChainTabOrder();
}

// The shown node's name, and the page's device note after it.
void CTreePropSheet::ShowCaption() {
    if (!shownNode) return;
    const QString note = activePage ? activePage->DeviceNote() : QString();
    captionBar->setText(note.isEmpty() ? shownNode->text(0) : shownNode->text(0) + QStringLiteral(":  ") + note);
}

// Tab runs from the tree through the shown page's controls in the order
// they are seen (VisualTabOrder), then the page's other widgets that take
// the focus, to the buttons from left to right. A page builds its controls when it is first shown, and
// Qt puts new controls at the end of the window's chain, behind Cancel.
void CTreePropSheet::ChainTabOrder() {
    // The button box hands the focus to its first button when Tab reaches
    // the box itself, which sits before the page in the chain: without that
    // proxy Tab goes from Cancel back round to the tree.
    okButton->parentWidget()->setFocusProxy(nullptr);
    QWidget* previous = tree;
    if (activePage) {
        std::vector<QWidget*> stops = VisualTabOrder(activePage->Controls());
        // then the page's own widgets that are no dialog control (a
        // drawing), in the order the page made them
        std::set<const QWidget*> controls;
        for (const BuiltControl& control : activePage->Controls()) controls.insert(control.widget);
        for (QWidget* child : activePage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!controls.count(child) && (child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(activePage))
                stops.push_back(child);
        for (QWidget* widget : stops) {
            if (widget->focusPolicy() == Qt::NoFocus) continue;
            QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
    // the buttons in the order they stand, which the button box's layout
    // gives by the platform's convention (OK, Save Settings…, Cancel here)
    QLayout* row = okButton->parentWidget()->layout();
    for (int i = 0; row && i < row->count(); ++i)
        if (QWidget* button = row->itemAt(i)->widget(); qobject_cast<QPushButton*>(button)) {
            QWidget::setTabOrder(previous, button);
            previous = button;
        }
}

// A key or a click in a page's controls counts as a change: a page stores
// some values only when it is left, so the record alone cannot tell.
void CTreePropSheet::WatchEdits(CPropertyPage* page) {
    if (page->property("trelvoWatched").toBool()) return;
    page->setProperty("trelvoWatched", true);
    for (const BuiltControl& control : page->Controls()) control.widget->installEventFilter(this);
}

bool CTreePropSheet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isEnabled() && !qobject_cast<const QLabel*>(widget)) edited = true;
    } else if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: break;
        default: edited = true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CTreePropSheet::HasChanges() const { return edited || SettingsFileText(run->settings) != startSettings; }

bool CTreePropSheet::SaveSettings() {
    // The shown page stores what it keeps until it is left.
    if (activePage && !activePage->RequestStore()) return false;
    FileOpenRequest request;
    request.defaultExtension = "trelvo";
    request.filter = "Settings Files(*.trelvo)|*.trelvo|All Files(*.*)|*.*|";
    // Settings opened from a file outside their project keep the project
    // name they hold, and are offered back to that file's folder.
    WizardSettings saved = Run().settings;
    if (saved.projectName.empty()) saved.projectName = Run().offeredName;
    request.initialFolder = Run().offeredFolder.empty() ? Run().startFolder : Run().offeredFolder;
    request.initialName = saved.projectName.empty() ? std::string() : saved.projectName + kSettingsFileExtension;
    request.allowNewFile = true;
    request.newFile = true;
    const std::optional<std::string> chosen = CurrentPrompt().OpenFile(request);
    if (!chosen) return false;
    struct stat info;
    if (stat(chosen->c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
        !CurrentPrompt().AskYesNo("The file " + *chosen + " exists. Replace it with these settings?"))
        return false;
    if (const std::string problem = WriteSettingsFile(*chosen, saved); !problem.empty()) {
        ShowError(problem);
        return false;
    }
    startSettings = SettingsFileText(Run().settings);
    edited = false;
    return true;
}

void CTreePropSheet::CancelRequested() {
    if (!running || !HasChanges()) {
        reject();
        return;
    }
    switch (CurrentPrompt().AskChoice(kDiscardQuestion, {kSaveSettingsText, "Discard", "Cancel"})) {
    case 0:
        if (SaveSettings()) reject();
        break;
    case 1: reject(); break;
    default: break;  // the sheet stays with every choice
    }
}

void CTreePropSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTreePropSheet::closeEvent(QCloseEvent* event) {
    if (running && event->spontaneous() && HasChanges()) {
        // The close box: asked as Cancel is.
        event->ignore();
        CancelRequested();
        return;
    }
    QDialog::closeEvent(event);
}

void CTreePropSheet::KeepSelectionOnShownNode() {
    if (!shownNode || fixingSelection) return;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    if (selected.size() == 1 && selected.front() == shownNode) return;
    fixingSelection = true;
    tree->clearSelection();
    shownNode->setSelected(true);
    fixingSelection = false;
}

void CTreePropSheet::TreeNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    (void)previous;
    if (!current || current == shownNode) return;
    if (!SelectNode(current)) {
        // The shown page refused to leave: its node stays selected.
        const QSignalBlocker quiet(tree);
        tree->setCurrentItem(shownNode);
    }
}

void CTreePropSheet::Start() {
    FitPageArea();
    tree->expandAll();
    if (pages.empty()) return;
    const int index = Page(startIndex) ? startIndex : 0;
    ShowNode(pageNodes[static_cast<std::size_t>(index)]);
    // Selecting the start page's node is a page change like any other: the
    // shown page (the start page itself) is asked to leave once.
    if (!endRequested) activePage->RequestLeave();
}

namespace {
constexpr const char* kSizeKey = "sheet/size";
QSettings WindowSettings() { return QSettings(QStringLiteral("trelvo-wizard"), QStringLiteral("trelvo-wizard")); }
}  // namespace

QSize CTreePropSheet::RememberedSize() { return WindowSettings().value(QLatin1String(kSizeKey)).toSize(); }

void CTreePropSheet::done(int result) {
    // Written when it changed only: QSettings writes the file anew and syncs
    // it to the disk.
    if (isVisible() && size() != keptSize) {
        WindowSettings().setValue(QLatin1String(kSizeKey), size());
        keptSize = size();
    }
    QDialog::done(result);
}

int CTreePropSheet::exec() {
    endRequested = false;
    Start();
    if (endRequested) return endResult;
    keptSize = RememberedSize();
    if (keptSize.isValid()) resize(keptSize.expandedTo(minimumSizeHint()));
    running = true;
    startSettings = SettingsFileText(Run().settings);
    edited = false;
    const int result = QDialog::exec();
    running = false;
    return result;
}

void CTreePropSheet::PageEndsDialog(int result) {
    const int code = result == CPropertyPage::kOk ? Accepted : Rejected;
    if (running) {
        done(code);
    } else {
        endRequested = true;
        endResult = code;
    }
}

void CTreePropSheet::accept() {
    if (activePage && !activePage->RequestLeave()) return;
    // The start page's OK call finishes the wizard (it writes the project),
    // so every other page stores what it keeps for OK before it.
    std::vector<int> order;
    for (int index = 0; index < PageCount(); ++index)
        if (index != startIndex) order.push_back(index);
    if (Page(startIndex)) order.push_back(startIndex);
    for (const int index : order) {
        CPropertyPage* page = pages[static_cast<std::size_t>(index)];
        if (!page->IsCreated()) continue;
        pageRequested = false;
        if (!page->RequestOk()) {
            // the sheet stays open with every choice kept, on the page that
            // said why (the shown page has just accepted to be left), unless
            // that page opened the page to put right (which may be the one
            // already shown)
            if (!pageRequested && page != activePage && isVisible()) ShowNode(NodeOfPage(index));
            return;
        }
        if (!isVisible() && running) return;  // a page ended the dialog
    }
    QDialog::accept();
}

}  // namespace trelvo
