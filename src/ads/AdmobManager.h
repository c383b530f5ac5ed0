#pragma once
// The ad-unit manager. (Grows into unit tables, banner slots, full-screen ads and start-up.)
#include <string>

#include "platform/core/Registry.h"

namespace bw {

class AdmobManager : public Component {
  public:
    // True once every ad-unit default is in the remote configuration store's dictionary;
    // never set back.
    static inline bool DictUpdated = false;

    // Writes text to the information log when the facade exists and its DebugMode is on.
    void PrintStatus(const std::string& text, bool errorLog = false) const;
};

}  // namespace bw
