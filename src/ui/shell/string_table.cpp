#include "ui/shell/string_table.h"

#include "core/base/texts.h"

#include <map>
#include <stdexcept>

namespace trelvo {
namespace {

std::map<int, QString>& Table() {
    static std::map<int, QString> table = [] {
        std::map<int, QString> texts;
        for (const StringEntry& e : texts::NumberedTexts()) texts.emplace(e.id, QString::fromUtf8(e.text));
        return texts;
    }();
    return table;
}

}  // namespace

void RegisterString(int id, const QString& text) {
    const auto [it, added] = Table().emplace(id, text);
    if (added || it->second == text) return;
    throw std::logic_error("string " + std::to_string(id) + " is \"" + it->second.toStdString() +
                           "\" and cannot also be \"" + text.toStdString() + "\"");
}

void RegisterStrings(std::initializer_list<StringEntry> entries) {
    for (const StringEntry& e : entries) RegisterString(e.id, QString::fromUtf8(e.text));
}

bool HasString(int id) { return Table().count(id) != 0; }

QString LoadString(int id) {
    const auto it = Table().find(id);
    return it == Table().end() ? QString() : it->second;
}

CaptionAndTip SplitCaption(const QString& text) {
    const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    if (lineBreak < 0) return {QString(), text};
    QString caption = text.left(lineBreak);
    if (caption.endsWith(QLatin1Char('\r'))) caption.chop(1);
    QString tip = text.mid(lineBreak + 1);
    tip.remove(QLatin1Char('\r'));
    tip.remove(QLatin1Char('\n'));
    return {caption, tip};
}

}  // namespace trelvo
