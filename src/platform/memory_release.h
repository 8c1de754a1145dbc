#pragma once
// How the C library hands freed memory back to the system.

namespace owb {

// Large blocks (a growing list of a day's hits, a study's memory) go back to the system as soon
// as they are freed. By default the C library raises that limit after the first such block is
// freed and then keeps later ones in the process, so a study that grows its lists day by day
// would hold their old blocks as well until it ends.
void ReturnLargeBlocksWhenFreed();

}  // namespace owb
