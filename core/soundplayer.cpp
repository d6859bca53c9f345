#include "soundplayer.h"

namespace SoundPlayer {

void playRemoval(bool)
{
}

void playTaskDone()
{
}

} // namespace SoundPlayer
