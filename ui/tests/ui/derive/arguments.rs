// Every error of the argument list is reported by the derive, at the argument, with the
// item still defined: `uses` at the end names every struct.
use holdfast::holdfast;

#[holdfast(!)]
struct LoneBang(u8);
#[holdfast(!Send)]
struct NotUnpin(u8);
#[holdfast(!Unpin, !Unpin)]
struct DuplicateNotUnpin(u8);
#[holdfast(PinnedDrop, PinnedDrop)]
struct DuplicatePinnedDrop(u8);
#[holdfast(UnsafeUnpin, UnsafeUnpin)]
struct DuplicateUnsafeUnpin(u8);
#[holdfast(project_replace, project_replace)]
struct DuplicateReplace(u8);
#[holdfast(project_replace, project_replace = A)]
struct DuplicateReplaceValue(u8);
#[holdfast(project_replace = A, project_replace)]
struct DuplicateReplaceBare(u8);
#[holdfast(Replace)]
struct RemovedReplace(u8);
#[holdfast(Unknown)]
struct UnknownWord(u8);
#[holdfast(project)]
struct MissingValue(u8);
#[holdfast(project =)]
struct MissingName(u8);
#[holdfast(project, PinnedDrop)]
struct MissingEquals(u8);
#[holdfast(project = A, project = B)]
struct DuplicateProject(u8);
#[holdfast(project_ref = A, project_ref = B)]
struct DuplicateProjectRef(u8);
#[holdfast(project = A, project_ref = A)]
struct RefNameTaken(u8);
#[holdfast(project = A, project_ref = B, project_replace = A)]
struct ReplaceNameTakenByProject(u8);
#[holdfast(project_ref = A, project_replace = A)]
struct ReplaceNameTakenByRef(u8);
#[holdfast(project_replace, PinnedDrop)]
struct PinnedDropAndReplace(u8);
#[holdfast(!Unpin, UnsafeUnpin)]
struct UnsafeUnpinAndNotUnpin(u8);
#[holdfast(PinnedDrop PinnedDrop)]
struct MissingComma(u8);
#[holdfast(,PinnedDrop)]
struct LeadingComma(u8);
#[holdfast(PinnedDrop,,UnsafeUnpin)]
struct DoubleComma(u8);
#[holdfast(project = 1)]
struct NameNotIdentifier(u8);
#[holdfast(project_ref = _)]
struct NameUnderscore(u8);
#[holdfast(project_replace = fn)]
struct NameKeyword(u8);

fn uses(
    _: (LoneBang, NotUnpin, DuplicateNotUnpin, DuplicatePinnedDrop, DuplicateUnsafeUnpin),
    _: (DuplicateReplace, DuplicateReplaceValue, DuplicateReplaceBare, RemovedReplace),
    _: (UnknownWord, MissingValue, MissingName, MissingEquals, DuplicateProject),
    _: (DuplicateProjectRef, RefNameTaken, ReplaceNameTakenByProject, ReplaceNameTakenByRef),
    _: (PinnedDropAndReplace, UnsafeUnpinAndNotUnpin, MissingComma, LeadingComma),
    _: (DoubleComma, NameNotIdentifier, NameUnderscore, NameKeyword),
) {
}

fn main() {}
