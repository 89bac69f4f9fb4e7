// The prompt interface answered with real Qt dialogs: message boxes and the
// file-open dialog, each modal over the window the user is working in.
#pragma once

#include <QString>

#include "core/base/prompt.h"

namespace trelvo {

class CQtPrompt : public Prompt {
public:
    void Message(PromptIcon icon, const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> OpenFile(const FileOpenRequest& request) override;
    int AskChoice(const std::string& text, const std::vector<std::string>& buttons,
                  const std::string& caption) override;
};

// "Project Files(*.dsp)|*.dsp|All Files(*.*)|*.*|" becomes
// "Project Files (*.dsp);;All Files (*)": each description with the patterns
// of its pair; "*.*" matches every file, as it does on the desktop the form
// comes from.
QString ConvertFileFilter(const std::string& filter);

}  // namespace trelvo
