// Every message box and file dialog of the program goes through this one
// interface: the Qt application answers it with real dialogs, tests with a
// script, so nothing ever waits on a modal window it cannot see.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trelvo {

enum class PromptIcon { None, Information, Error, Question };

struct FileOpenRequest {
    std::string defaultExtension;  // "dsp": appended when the typed name has none
    std::string filter;            // "Project Files(*.dsp)|*.dsp|All Files(*.*)|*.*|"
    std::string initialFolder;
    std::string initialName;
    bool allowNewFile = true;      // a name that does not exist yet may be chosen
    // A dialog for a new file: its button reads "Save", the file need not
    // exist and choosing an existing one asks nothing (nothing is written
    // by choosing).
    bool newFile = false;
};

class Prompt {
public:
    virtual ~Prompt() = default;
    // A box with an OK button. An empty caption means the program's title.
    virtual void Message(PromptIcon icon, const std::string& text, const std::string& caption = {}) = 0;
    // A box with a question icon and the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption = {}) = 0;
    // The file-open dialog; the full path chosen, or nothing when cancelled.
    virtual std::optional<std::string> OpenFile(const FileOpenRequest& request) = 0;
    // A question with its own buttons, in order (the first is the default,
    // the last is the one Escape presses); the index of the button pressed.
    // A prompt without such boxes answers with the last button.
    virtual int AskChoice(const std::string& text, const std::vector<std::string>& buttons,
                          const std::string& caption = {}) {
        (void)text, (void)caption;
        return buttons.empty() ? -1 : static_cast<int>(buttons.size()) - 1;
    }
};

// The prompt in force. Before any is installed, a fallback writes messages to
// standard error, answers No and cancels file dialogs.
Prompt& CurrentPrompt();

// Installs a prompt (not owned); null restores the fallback. Returns the one
// that was in force.
Prompt* SetPrompt(Prompt* prompt);

// Shorthands for the common boxes.
inline void ShowError(const std::string& text, const std::string& caption = {}) {
    CurrentPrompt().Message(PromptIcon::Error, text, caption);
}
inline void ShowInformation(const std::string& text, const std::string& caption = {}) {
    CurrentPrompt().Message(PromptIcon::Information, text, caption);
}
inline void ShowMessage(const std::string& text, const std::string& caption = {}) {
    CurrentPrompt().Message(PromptIcon::None, text, caption);
}

}  // namespace trelvo
