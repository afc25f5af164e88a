#ifndef Z7_COMMON_SAVEOUTCOME_H
#define Z7_COMMON_SAVEOUTCOME_H

// What a save left at the file's name. A caller that keeps in memory what
// it saved, and takes a change back when the save fails, keeps it where
// the new bytes are in place though not durable: the file holds them now,
// and only a power cut could bring the old file back.
enum class SaveOutcome {
    Saved,       // the new bytes, on the disk with their name
    NotSaved,    // the file as it was before (or still none)
    NotDurable,  // the new bytes, but the folder's sync after the rename failed: a power cut may bring the old file back
};

#endif
