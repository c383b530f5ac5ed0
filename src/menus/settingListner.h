#pragma once
// The settings panel: music, effects and sound sliders with percentage read-outs, and a row
// of control-type buttons of which one is highlighted. While active it copies the slider
// values into the store and the music and click volumes every frame.
//
// It sits on an object that stays active for the whole menu (the sliders may be hidden), so
// the menu music follows the stored volume from the first frame, and the sliders show the
// stored values again when the menu starts.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class settingListner : public Component {
  public:
    Ref<Slider> musicSlider;
    Ref<Text> valueText;
    Ref<Slider> SfxSlider;
    Ref<Text> sfxText;
    Ref<Slider> soundSlider;
    Ref<Text> soundText;
    Ref<AudioSource> bgMusic;
    Ref<AudioSource> clickSound;
    std::vector<ObjectRef> controlButtons;

    void start() override;
    void update() override;

    // Button operation: highlights control button Index and stores it.
    void activeContorlButtons(int Index);

    // v x 100 in single precision, rounded half to even: 0.125 reads 12, 0.375 reads 38.
    static std::string percentText(float v);

    static void reflect(ClassBuilder<settingListner>& c);

  private:
    void copy(Slider* slider, Text* text, AudioSource* source, const char* key);
};

}  // namespace bw
