#include "shell/string_table.h"

#include <map>

namespace trelvo {
namespace {

std::map<int, QString>& Table() {
    static std::map<int, QString> table;
    return table;
}

}  // namespace

void RegisterString(int id, const QString& text) { Table()[id] = text; }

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
