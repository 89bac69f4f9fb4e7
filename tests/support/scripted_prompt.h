// A prompt for tests: records every box it is shown and answers from a
// script; an unscripted question answers No and an unscripted file dialog is
// cancelled, so a test never blocks.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/base/prompt.h"

namespace trelvo::test {

struct ShownBox {
    enum Kind { Message, Question, FileOpen, Choice } kind;
    PromptIcon icon = PromptIcon::None;
    std::string text;
    std::string caption;
    FileOpenRequest request;  // for FileOpen
    std::vector<std::string> buttons;  // for Choice
};

// The question after a project was written: it names the folder and offers
// to open it. Unscripted, it answers No.
inline bool IsProjectWrittenQuestion(const ShownBox& box) {
    return box.kind == ShownBox::Question && box.text.rfind("The project was written into the folder ", 0) == 0;
}

class ScriptedPrompt : public Prompt {
public:
    // Installs itself as the current prompt; the previous one comes back
    // when it is destroyed.
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    void AnswerYes() { answers.push_back(true); }
    void AnswerNo() { answers.push_back(false); }
    void ChooseFile(std::string path) { files.push_back(std::move(path)); }
    void CancelFile() { files.push_back(std::nullopt); }
    // The answer to the next choice: the index of a button. An unscripted
    // choice presses the last button, as Escape does.
    void Choose(int button) { choices.push_back(button); }

    void Message(PromptIcon icon, const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> OpenFile(const FileOpenRequest& request) override;
    int AskChoice(const std::string& text, const std::vector<std::string>& buttons,
                  const std::string& caption) override;

    // Every box shown so far, in order.
    std::vector<ShownBox> shown;
    // Only the texts, for short assertions.
    std::vector<std::string> Texts() const;

private:
    std::deque<bool> answers;
    std::deque<std::optional<std::string>> files;
    std::deque<int> choices;
    Prompt* previous = nullptr;
};

}  // namespace trelvo::test
