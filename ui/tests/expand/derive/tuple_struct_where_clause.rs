// A tuple struct with a where clause: the clause follows the field group of each
// projection type; `project_replace` without a name adds the owned type in the block.
use holdfast::holdfast;

#[holdfast(project_replace)]
struct Bar<T>(#[pin] T, u8)
where
    T: Copy;
