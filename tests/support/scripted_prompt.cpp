#include "support/scripted_prompt.h"

namespace trelvo::test {

ScriptedPrompt::ScriptedPrompt() { previous = SetPrompt(this); }
ScriptedPrompt::~ScriptedPrompt() { SetPrompt(previous); }

void ScriptedPrompt::Message(PromptIcon icon, const std::string& text, const std::string& caption) {
    shown.push_back({ShownBox::Message, icon, text, caption, {}, {}});
}

bool ScriptedPrompt::AskYesNo(const std::string& text, const std::string& caption) {
    shown.push_back({ShownBox::Question, PromptIcon::Question, text, caption, {}, {}});
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompt::OpenFile(const FileOpenRequest& request) {
    shown.push_back({ShownBox::FileOpen, PromptIcon::None, {}, {}, request, {}});
    if (files.empty()) return std::nullopt;
    auto file = files.front();
    files.pop_front();
    return file;
}

int ScriptedPrompt::AskChoice(const std::string& text, const std::vector<std::string>& buttons,
                              const std::string& caption) {
    ShownBox box{ShownBox::Choice, PromptIcon::Question, text, caption, {}, {}};
    box.buttons = buttons;
    shown.push_back(box);
    if (choices.empty()) return buttons.empty() ? -1 : static_cast<int>(buttons.size()) - 1;
    const int answer = choices.front();
    choices.pop_front();
    return answer;
}

std::vector<std::string> ScriptedPrompt::Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : shown) texts.push_back(box.text);
    return texts;
}

}  // namespace trelvo::test
