/*
 * Turns the device's focus reports into app-state changes, held in one function-local state. Each
 * entry point except unsubscribe first hooks the device listener, which happens once, and a report
 * that repeats the current state is dropped before subscribers hear of it.
 */
#include "platform/ads_sdk/AppStateNotifier.h"

#include "platform/ads_sdk/AdEvent.h"
#include "platform/ads_sdk/AdsSdkInternal.h"
#include "platform/device/Device.h"

namespace bw::AppStateEventNotifier {

namespace {

struct NotifierState {
    AdEvent<AppState> changed;
    AppState state = AppState::Foreground;
    bool listening = false;
};

NotifierState& state() {
    static NotifierState s;
    return s;
}

void listen() {
    NotifierState& s = state();
    if (s.listening) return;
    s.listening = true;
    Device::addAppFocusListener([](bool focused) {
        AppState next = focused ? AppState::Foreground : AppState::Background;
        if (next == state().state) return;
        // Stored before raising, so a handler that asks currentState() sees the new state.
        state().state = next;
        state().changed.raise(next);
    });
}

}  // namespace

void startListening() {
    listen();
}

int subscribe(std::function<void(AppState)> handler) {
    listen();
    return state().changed.subscribe(std::move(handler));
}

void unsubscribe(int id) {
    state().changed.unsubscribe(id);
}

AppState currentState() {
    listen();
    return state().state;
}

}  // namespace bw::AppStateEventNotifier
