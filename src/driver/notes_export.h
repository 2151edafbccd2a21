// The host's note callback: the review notes of each client handed over one at a time.
#ifndef DRIVER_NOTES_EXPORT_H
#define DRIVER_NOTES_EXPORT_H

// Calls the host's note callback (when set) with each note of the client just handled,
// in line order; stepsRan adds the fields its steps left unread.
void DeliverClientNotes(bool stepsRan);

#endif  // DRIVER_NOTES_EXPORT_H
