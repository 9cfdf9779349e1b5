// The bridge to the host activity (the app's platform side): static, argument-less calls that
// show or hide advertisements and open other games. Each calls the host's static method of the
// same name; nothing comes back and the caller goes on at once.
#pragma once

// The host activity class the bridge calls into.
extern const char* AppActivityClassName;

class InterfaceJNI {
  public:
    InterfaceJNI() = delete;

    static void BannerShow_Footer();
    static void BannerHide();
    static void IntertialCall();
    static void IntertialCall_Video();
    static void MoreGame1();
    static void MoreGame2();
};
