#include "core/base/prompt.h"

#include <cstdio>

namespace trelvo {
namespace {

class StderrPrompt final : public Prompt {
public:
    void Message(PromptIcon, const std::string& text, const std::string& caption) override {
        std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        Message(PromptIcon::Question, text, caption);
        return false;
    }
    std::optional<std::string> OpenFile(const FileOpenRequest&) override { return std::nullopt; }
};

StderrPrompt fallbackPrompt;
Prompt* currentPrompt = nullptr;

}  // namespace

Prompt& CurrentPrompt() { return currentPrompt ? *currentPrompt : fallbackPrompt; }

Prompt* SetPrompt(Prompt* prompt) {
    Prompt* previous = currentPrompt;
    currentPrompt = prompt;
    return previous;
}

}  // namespace trelvo
