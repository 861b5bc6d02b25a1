/* The floor of the window: a minimal SDL2 program that shows one 640x480 picture through
 * SDL's software renderer and one streaming texture, and draws it again only when the
 * window asks. With SONOFLET_EXIT_AT_FIRST_FRAME set it ends right after its first frame
 * is presented, as the program does. */
#include <SDL.h>
#include <stdint.h>
#include <stdlib.h>

enum { kWidth = 640, kHeight = 480 };

static void Draw(SDL_Renderer* renderer, SDL_Texture* texture) {
  void* pixels = NULL;
  int pitch = 0;
  if (SDL_LockTexture(texture, NULL, &pixels, &pitch) == 0) {
    for (int y = 0; y < kHeight; ++y) {
      Uint32* row = (Uint32*)((Uint8*)pixels + y * pitch);
      for (int x = 0; x < kWidth; ++x) row[x] = 0xFF0000AAu; /* the VGA's blue */
    }
    SDL_UnlockTexture(texture);
  }
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, NULL, NULL);
  SDL_RenderPresent(renderer);
}

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  const char* exit_at_first_frame = SDL_getenv("SONOFLET_EXIT_AT_FIRST_FRAME");
  /* Without this SDL puts the software renderer's window surface on an OpenGL texture. */
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth, kHeight, SDL_WINDOW_RESIZABLE);
  if (window == NULL) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == NULL) return 1;
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (texture == NULL) return 1;
  Draw(renderer, texture);
  if (exit_at_first_frame != NULL && *exit_at_first_frame != '\0') _Exit(0);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      Draw(renderer, texture);
    }
  }
  SDL_Quit();
  return 0;
}
