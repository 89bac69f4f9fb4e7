// The wizard's property sheet: a tree of pages built from their "Group::Page"
// captions, a caption bar above the shown page, OK and Cancel.
//
// Protocol: a page is created when first shown and activated each time it is
// shown. Choosing another tree node asks the shown page to leave first; a
// refusal keeps the page and the tree selection. When the sheet starts it
// shows the start page and sends it one leave request. OK sends the shown
// page a leave request, then every created page its OK call in page order,
// the start page (which finishes the wizard) last; a refusal anywhere keeps
// the sheet open and shows the page that refused. Cancel (or Escape, or the
// close box) ends the sheet at once while the settings are as the sheet
// started with them; once anything was changed it asks "Discard the
// settings of this project?" with Save Settings..., Discard and Cancel.
// Save Settings... (beside OK and Cancel) writes the whole settings record
// to a settings file the user chooses, at any time, without generating.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <array>
#include <string>
#include <vector>

#include "ui/shell/wizard_run.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace trelvo {

class CPropertyPage;

class CTreePropSheet : public QDialog {
    Q_OBJECT
public:
    explicit CTreePropSheet(const QString& title, QWidget* parent = nullptr);
    ~CTreePropSheet() override;

    // The run the sheet hands its pages: its own, unless SetRun gave it
    // another (which must outlive the sheet; the pages get it too).
    WizardRun& Run() { return *run; }
    void SetRun(WizardRun& other);

    // The sheet takes ownership and hands the page its run. The page's
    // caption places it in the tree.
    void AddPage(CPropertyPage* page);
    int PageCount() const { return static_cast<int>(pages.size()); }
    CPropertyPage* Page(int index) const;
    // The page shown, null while a group node is selected.
    CPropertyPage* ActivePage() const { return activePage; }

    // "%s" stands for the name of the selected group node.
    void SetEmptyPageText(const QString& pattern) { emptyPageText = pattern; }
    QString EmptyPageText() const { return emptyPageText; }
    void SetStartPage(int index) { startIndex = index; }
    // Two images: group nodes, then pages.
    void SetTreeImages(const std::array<QPixmap, 2>& images);
    static std::array<QPixmap, 2> DefaultTreeImages();

    // The normal page change to a page or a group node; false when the
    // shown page refused to leave.
    bool SelectPage(int index);
    // The same for the page captioned "Group::Page"; false also when there
    // is none.
    bool SelectPageByCaption(const QString& caption);
    bool SelectNode(QTreeWidgetItem* node);

    QTreeWidget* Tree() const { return tree; }
    QTreeWidgetItem* NodeOfPage(int index) const;
    QLabel* CaptionBar() const { return captionBar; }
    QLabel* EmptyPage() const { return emptyPage; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }
    QPushButton* SaveSettingsButton() const { return saveButton; }

    // Asks the shown page to store its values, then the file to write the
    // settings to, and writes them; false when a page refused, the dialog
    // was cancelled or the write failed (which is shown).
    bool SaveSettings();
    // Whether anything was changed since the sheet started (or the settings
    // were last saved).
    bool HasChanges() const;
    // Cancel, Escape and the close box: closes at once without changes,
    // else asks first.
    void CancelRequested();

    // Opens at the size the sheet had when it last closed (QSettings), never
    // smaller than its pages need.
    int exec() override;
    // The size kept for the next start.
    static QSize RememberedSize();

public slots:
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TreeNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void ShowNode(QTreeWidgetItem* node);
    void ShowCaption();
    void PageEndsDialog(int result);
    void Start();
    void FitPageArea();
    void KeepSelectionOnShownNode();
    void ChainTabOrder();
    void WatchEdits(CPropertyPage* page);

    WizardRun ownRun;
    WizardRun* run = &ownRun;
    std::vector<CPropertyPage*> pages;
    std::vector<QTreeWidgetItem*> pageNodes;
    CPropertyPage* activePage = nullptr;
    QTreeWidgetItem* shownNode = nullptr;
    QString emptyPageText;
    int startIndex = 0;
    std::array<QPixmap, 2> images;
    bool running = false;
    bool endRequested = false;
    bool fixingSelection = false;
    bool pageRequested = false;  // a page asked for a page to be shown since accept() began asking
    bool pageAreaFitted = false;  // the page area is as large as the largest page
    int endResult = Rejected;
    QSize keptSize;  // the size remembered when the sheet started (none unless exec() started it)
    std::string startSettings;  // the settings file text when the sheet started or was saved
    bool edited = false;        // the user typed or clicked in a page since then

    QTreeWidget* tree = nullptr;
    QLabel* captionBar = nullptr;
    QStackedWidget* stack = nullptr;
    QLabel* emptyPage = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* saveButton = nullptr;
};

}  // namespace trelvo
