// The static face of the running runtime's mixer.
#include "rt/sound/SoundMixer.h"

#include "sound/MixerState.h"

namespace rt {

// Forwards each static call to the MixerState that is current at that moment and keeps nothing
// itself. Because the state is looked up anew every time, a caller follows a change of runtime
// without holding a reference to the old mixer.
SoundMixer::Kind SoundMixer::select(Kind wanted) { return MixerState::current()->select(wanted); }
SoundMixer::Kind SoundMixer::kind() { return MixerState::current()->kind(); }
SoundTransform SoundMixer::soundTransform() { return MixerState::current()->global(); }
void SoundMixer::setSoundTransform(const SoundTransform& transform) {
    MixerState::current()->setGlobal(transform);
}
void SoundMixer::stopAll() { MixerState::current()->stopAll(); }
void SoundMixer::suspend() { MixerState::current()->suspend(); }
void SoundMixer::resume() { MixerState::current()->resume(); }
bool SoundMixer::suspended() { return MixerState::current()->suspended(); }
int SoundMixer::activeChannels() { return MixerState::current()->active(); }

}  // namespace rt
