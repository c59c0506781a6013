// SDL's renderer as the way to the screen, and the test whether it runs on a GPU.
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string>

#include "platform/sdl/presenter_sdl.h"

namespace {

// SDL's renderer with a streaming texture, placed by the scale mode. A picture that is
// no whole multiple of the frame is drawn sharp: the frame is enlarged by a whole
// multiple into a second texture (nearest pixel), which is then drawn smoothly at the
// picture's size.
class RendererPresenter final : public Presenter
{
public:
    RendererPresenter(SDL_Window* w, SDL_Renderer* r, SDL_Texture* t, std::string n, ScaleMode m)
        : window(w), renderer(r), texture(t), name(std::move(n)), mode(m)
    {
    }
    ~RendererPresenter() override
    {
        if (enlarged != nullptr)
            SDL_DestroyTexture(enlarged);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
    }

    const char* Name() const override { return name.c_str(); }

    bool WindowToFrame(int32_t& x, int32_t& y) const override
    {
        return WindowPointToFrame(window, x, y, lastW, lastH, placed, frameW, frameH);
    }

    bool Show(const Surface& frame, const std::vector<Rect>& changed) override
    {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 &&
            (w != lastW || h != lastH || frame.Width() != frameW || frame.Height() != frameH))
            Layout(w, h, frame.Width(), frame.Height());
        // The texture keeps the frame before; only what changed is uploaded. A frame
        // that changed nothing is drawn again all the same: the window system may have
        // lost what the renderer showed.
        for (const Rect& r : changed) {
            const SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
            const uint16_t* first = frame.Row(r.top) + r.left;
            if (SDL_UpdateTexture(texture, &area, first, frame.Width() * 2) != 0)
                return false;
        }
        SDL_Texture* shown = texture;
        if (enlarged != nullptr && SDL_SetRenderTarget(renderer, enlarged) == 0) {
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            shown = enlarged;
        }
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, shown, nullptr, &placed);
        SDL_RenderPresent(renderer);
        return true;
    }

private:
    void Layout(int w, int h, int32_t fw, int32_t fh)
    {
        lastW = w;
        lastH = h;
        frameW = fw;
        frameH = fh;
        const Placement p = PlaceFrame(mode, fw, fh, w, h);
        placed = SDL_Rect{p.x, p.y, p.w, p.h};
        if (enlarged != nullptr)
            SDL_DestroyTexture(enlarged);
        enlarged = nullptr;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        const bool whole = p.w % fw == 0 && p.h % fh == 0 && p.w / fw == p.h / fh;
        if (whole || p.w < fw || p.h < fh) {
            if (!whole)
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear); // shrinking
            return;
        }
        const int32_t kx = (p.w + fw - 1) / fw, ky = (p.h + fh - 1) / fh;
        enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                     fw * kx, fh * ky);
        if (enlarged != nullptr)
            SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
        else
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear); // smooth, if not sharp
    }

    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    SDL_Texture* enlarged = nullptr; // the frame at a whole multiple, for sharp scaling
    std::string name;
    ScaleMode mode;
    SDL_Rect placed{};
    int lastW = -1;
    int lastH = -1;
    int32_t frameW = 0;
    int32_t frameH = 0;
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
                                                   int32_t height, bool requireGpu, ScaleMode mode)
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
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RendererInfo info;
    std::string name = "renderer";
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        name = std::string("renderer ") + info.name;
    return std::make_unique<RendererPresenter>(window, renderer, texture, std::move(name), mode);
}
