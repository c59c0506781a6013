// SDL's renderer as the way to the screen, and the test whether it runs on a GPU.
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>

#include "platform/presenter_sdl.h"

namespace {

// SDL's renderer with a streaming texture; it scales and letterboxes by itself.
class RendererPresenter final : public Presenter
{
public:
    RendererPresenter(SDL_Renderer* r, SDL_Texture* t, std::string n)
        : renderer(r), texture(t), name(std::move(n))
    {
    }
    ~RendererPresenter() override
    {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
    }

    const char* Name() const override { return name.c_str(); }

    bool Show(const Surface& frame, const std::vector<RECT>& changed) override
    {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && (w != lastW || h != lastH)) {
            lastW = w;
            lastH = h;
            // Whole multiples only while one fits; a smaller window shrinks the frame.
            SDL_RenderSetIntegerScale(
                renderer, w >= frame.Width() && h >= frame.Height() ? SDL_TRUE : SDL_FALSE);
        }
        // The texture keeps the frame before; only what changed is uploaded. A frame
        // that changed nothing is drawn again all the same: the window system may have
        // lost what the renderer showed.
        for (const RECT& r : changed) {
            const SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
            const uint16_t* first = frame.Row(r.top) + r.left;
            if (SDL_UpdateTexture(texture, &area, first, frame.Width() * 2) != 0)
                return false;
        }
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        return true;
    }

private:
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    std::string name;
    int lastW = -1;
    int lastH = -1;
};

bool ContainsIgnoringCase(const char* text, const char* part)
{
    std::string t = text, p = part;
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : p)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t.find(p) != std::string::npos;
}

// Whether the renderer draws on a GPU rather than emulating one on the CPU.
bool RunsOnGpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return false;
    if (std::strncmp(info.name, "opengl", 6) != 0)
        return true;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr)
        return false;
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* gl = getString(GlRenderer);
    if (gl == nullptr)
        return false;
    const char* text = reinterpret_cast<const char*>(gl);
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (ContainsIgnoringCase(text, cpu))
            return false;
    }
    return true;
}

} // namespace

// Without a GPU device node the GL driver can only be a CPU one; not even trying saves
// loading it, which would cost more start-up time than the whole first frame.
bool MayHaveGpu()
{
    struct stat st;
    return stat("/dev/dri", &st) == 0 || stat("/dev/nvidia0", &st) == 0;
}

std::unique_ptr<Presenter> CreateRendererPresenter(SDL_Window* window, int32_t width,
                                                   int32_t height, bool requireGpu)
{
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr)
        return nullptr;
    if (requireGpu && !RunsOnGpu(renderer)) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                             SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RendererInfo info;
    std::string name = "renderer";
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        name = std::string("renderer ") + info.name;
    return std::make_unique<RendererPresenter>(renderer, texture, std::move(name));
}
