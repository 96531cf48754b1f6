#pragma once
// Events of no meaning to the window backend, as a desktop sends now and then: a poll that
// finds nothing to do waits for the next event, and these end such waits in the tests.
#include <SDL.h>

#include <atomic>
#include <thread>

inline void PushNothing() {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
}

// One such event every 2 ms while it lives.
class Ticks {
 public:
  Ticks()
      : thread_([this] {
          while (!stop_) {
            SDL_Delay(2);
            PushNothing();
          }
        }) {}
  ~Ticks() {
    stop_ = true;
    thread_.join();
  }
  Ticks(const Ticks&) = delete;
  Ticks& operator=(const Ticks&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
