#include "menus/settingListner.h"

#include <cmath>
#include <string>

#include "platform/store/Store.h"
#include "shell/PrefKeys.h"

namespace bw {

namespace {

// A stored volume goes back into its slider only when it is a number; a damaged value
// (NaN, infinite) leaves the slider at the scene's value and the store as it is.
void restore(Slider* slider, const char* key) {
    if (!slider || !store().hasKey(key)) return;
    auto v = store().get(key);
    if (!v || !std::holds_alternative<float>(*v)) return;
    float f = std::get<float>(*v);
    if (std::isfinite(f)) slider->setValueWithoutNotify(f);  // the slider clamps it to its range
}

}  // namespace

std::string settingListner::percentText(float v) {
    float product = v * 100.0f;
    if (!std::isfinite(product)) return "0";
    return std::to_string(int(std::nearbyint(product)));  // the default mode rounds half to even
}

void settingListner::start() {
    restore(musicSlider.get(), PrefKeys::MusicSlider);
    restore(SfxSlider.get(), PrefKeys::Sfx);
    restore(soundSlider.get(), PrefKeys::SoundSlider);
    if (store().hasKey(PrefKeys::ControlButton)) {
        int index = store().getInt(PrefKeys::ControlButton);
        for (size_t i = 0; i < controlButtons.size(); ++i) {
            if (Object* o = controlButtons[i].get()) o->setActive(int(i) == index);
        }
    }
}

void settingListner::copy(Slider* slider, Text* text, AudioSource* source, const char* key) {
    if (!slider) return;
    float v = slider->value();
    if (source) source->volume = v;
    if (text) text->setText(percentText(v));
    // The value goes into the store every frame; an unchanged one needs no new write.
    auto stored = store().get(key);
    if (!stored || !std::holds_alternative<float>(*stored) || std::get<float>(*stored) != v)
        store().setFloat(key, v);
}

void settingListner::update() {
    copy(musicSlider.get(), valueText.get(), bgMusic.get(), PrefKeys::MusicSlider);
    copy(SfxSlider.get(), sfxText.get(), clickSound.get(), PrefKeys::Sfx);
    copy(soundSlider.get(), soundText.get(), nullptr, PrefKeys::SoundSlider);
}

void settingListner::activeContorlButtons(int Index) {
    for (auto& o : controlButtons) {
        if (Object* obj = o.get()) obj->setActive(false);
    }
    store().setInt(PrefKeys::ControlButton, Index);
    if (Index >= 0 && size_t(Index) < controlButtons.size()) {
        if (Object* obj = controlButtons[size_t(Index)].get()) obj->setActive(true);
    }
}

void settingListner::reflect(ClassBuilder<settingListner>& c) {
    c.field("musicSlider", &settingListner::musicSlider)
        .field("valueText", &settingListner::valueText)
        .field("SfxSlider", &settingListner::SfxSlider)
        .field("sfxText", &settingListner::sfxText)
        .field("soundSlider", &settingListner::soundSlider)
        .field("soundText", &settingListner::soundText)
        .field("bgMusic", &settingListner::bgMusic)
        .field("clickSound", &settingListner::clickSound)
        .field("controlButtons", &settingListner::controlButtons)
        .op("activeContorlButtons", &settingListner::activeContorlButtons);
}

}  // namespace bw
