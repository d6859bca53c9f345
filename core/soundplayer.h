#pragma once

// The four sound effects of the program (launch, scan, task done, removal).
namespace SoundPlayer {

// Removal sound, with the empty-Trash variant for entries that free space at once.
void playRemoval(bool emptyTrashVariant);
// Task-done sound.
void playTaskDone();

} // namespace SoundPlayer
