// The browser's loop and storage: the game runs one frame per animation frame and never
// blocks, and the stored files go back to the browser's database when they change.
#include <emscripten.h>

#include <cstdlib>
#include <utility>

#include "platform/page.h"

namespace {

std::function<bool()>& Frame()
{
    static std::function<bool()> frame;
    return frame;
}

// clang-format off
EM_JS(void, vokra_page_ended, (), { Module.vokraEnded(); });
EM_JS(void, vokra_page_keep_files, (), { Module.vokraKeepScore(); });
EM_JS(char*, vokra_page_language, (), {
    var lang = (typeof navigator !== "undefined" && navigator.language) || "";
    var size = lengthBytesUTF8(lang) + 1;
    var text = _malloc(size);
    stringToUTF8(lang, text, size);
    return text;
});
// clang-format on

void StepFrame()
{
    if (Frame()())
        return;
    emscripten_cancel_main_loop();
    Frame() = nullptr;
    vokra_page_ended();
}

} // namespace

void RunOnAnimationFrames(std::function<bool()> frame)
{
    Frame() = std::move(frame);
    // 0 frames per second: the browser's animation frames pace the loop. No simulated
    // infinite loop: the caller returns, and everything the frames use lives on.
    emscripten_set_main_loop(&StepFrame, 0, 0);
}

void KeepStoredFiles()
{
    vokra_page_keep_files();
}

std::string BrowserLanguage()
{
    char* text = vokra_page_language();
    if (text == nullptr)
        return "";
    std::string lang = text;
    std::free(text);
    return lang;
}
