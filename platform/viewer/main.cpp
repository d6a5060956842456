// kelv-viewer: runs a command on the simulated device, and shows the panel in a window with the mouse as the
// finger.

#include <SDL.h>
#include <kelv/owners.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>

#include "platform/sim/core/device.h"
#include "platform/sim/panel/panel.h"

namespace {

using kelv::Owned;
namespace panel = kelv::sim::panel;

constexpr int kNoWindow = 3;  // the exit status
constexpr int kFrameMs = 30;

// The UI polls the touch device, and would miss a click that is over between two polls.
constexpr Uint32 kShortestTouchMs = 60;

class Window {
public:
    Window() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_RenderSetLogicalSize(renderer_.get(), panel::kWidth, panel::kHeight);
    }

    explicit operator bool() const { return texture_ != nullptr; }

    void show() const {
        SDL_UpdateTexture(texture_.get(), nullptr, panel::picture().data(), panel::kWidth * 4);
        SDL_RenderClear(renderer_.get());
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer_.get());
    }

private:
    Owned<SDL_Window, SDL_DestroyWindow> window_{SDL_CreateWindow("Kelv", SDL_WINDOWPOS_CENTERED,
                                                                  SDL_WINDOWPOS_CENTERED, panel::kWidth,
                                                                  panel::kHeight, SDL_WINDOW_RESIZABLE)};
    Owned<SDL_Renderer, SDL_DestroyRenderer> renderer_{SDL_CreateRenderer(window_.get(), -1, 0)};
    Owned<SDL_Texture, SDL_DestroyTexture> texture_{
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                          panel::kWidth, panel::kHeight)};
};

void handle(const SDL_Event& event, pid_t command) {
    if (event.type == SDL_QUIT) {
        kill(command, SIGINT);
    } else if (event.type == SDL_MOUSEMOTION && event.motion.state & SDL_BUTTON_LMASK) {
        panel::touch(event.motion.x, event.motion.y, true);
    } else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
               event.button.button == SDL_BUTTON_LEFT) {
        panel::touch(event.button.x, event.button.y, event.type == SDL_MOUSEBUTTONDOWN);
        SDL_Delay(kShortestTouchMs);
    }
}

int view(char** arguments) {
    const Window window;
    if (!window) {
        std::fprintf(stderr, "kelv-viewer: no window: %s\n", SDL_GetError());
        return kNoWindow;
    }
    setenv("KELV_ROOT", kelv::sim::root().c_str(), true);
    pid_t command;
    if (const int error = posix_spawnp(&command, arguments[0], nullptr, nullptr, arguments, environ)) {
        std::fprintf(stderr, "kelv-viewer: %s: %s\n", arguments[0], std::strerror(error));
        return EXIT_FAILURE;
    }
    int status;
    while (waitpid(command, &status, WNOHANG) == 0) {
        for (SDL_Event event; SDL_PollEvent(&event);) handle(event, command);
        window.show();
        SDL_Delay(kFrameMs);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fputs("usage: kelv-viewer COMMAND [ARGS]\n", stderr);
        return 2;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");  // else it falls back to a window that nobody sees
    SDL_Init(SDL_INIT_VIDEO);
    const int status = view(argv + 1);
    SDL_Quit();
    return status;
}
