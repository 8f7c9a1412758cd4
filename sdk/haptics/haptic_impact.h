#pragma once
// The strengths of an impact haptic, as the platform's haptics libraries name them.

namespace Sdk::Haptics {

enum class HapticImpact { Light, Medium, Heavy };

const char* HapticImpactName(HapticImpact impact);

}  // namespace Sdk::Haptics
