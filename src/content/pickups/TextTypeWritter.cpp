/*
 * Saves up scaled frame time, turns each full interval into one more character of m_text, and
 * writes the visible prefix to the label. awake has to find the label and the source text before
 * update runs. onEnable resets the progress the first time only, so hiding and showing the object
 * resumes the typing.
 */
#include "content/pickups/TextTypeWritter.h"

#include "content/pickups/Utf8Prefix.h"
#include "platform/core/World.h"

namespace bw {

void TextTypeWritter::awake() {
    m_label = Ref<Text>(getComponent<Text>());
    // Copied before update overwrites the label with a prefix; a text set in the scene wins over
    // the label's own.
    if (m_text.empty() && m_label) m_text = m_label->text;
}

void TextTypeWritter::onEnable() {
    if (started_) return;
    started_ = true;
    m_partialText.clear();
    m_cumulativeDeltaTime = 0;
}

void TextTypeWritter::update() {
    advance(float(ticksToSeconds(gameObject()->world().clock().scaledDelta)));
}

void TextTypeWritter::advance(float dt) {
    m_cumulativeDeltaTime += dt;
    size_t shown = utf8Length(m_partialText), total = utf8Length(m_text);
    // The remainder carries over: at 0.05 s a character, 0.12 s of saved time shows 2 and leaves
    // 0.02. When the interval is 0 or less, shown < total is what ends the loop.
    while (m_cumulativeDeltaTime >= m_characterInterval && shown < total) {
        ++shown;
        m_cumulativeDeltaTime -= m_characterInterval;
    }
    m_partialText = utf8Prefix(m_text, shown);
    if (Text* label = m_label.get()) label->setText(m_partialText);
}

void TextTypeWritter::reflect(ClassBuilder<TextTypeWritter>& c) {
    c.field("m_text", &TextTypeWritter::m_text)
        .field("m_characterInterval", &TextTypeWritter::m_characterInterval)
        .field("m_partialText", &TextTypeWritter::m_partialText)
        .field("m_cumulativeDeltaTime", &TextTypeWritter::m_cumulativeDeltaTime)
        .field("m_label", &TextTypeWritter::m_label);
}

}  // namespace bw
