// A struct needs a field to project. The error underlines the name of a unit struct and
// the empty field group otherwise; the struct itself stays defined (`uses` compiles).
use holdfast::holdfast;

#[holdfast]
struct Unit;

#[holdfast]
struct Braced {}

#[holdfast]
struct Tuple();

fn uses(_: Unit, _: Braced, _: Tuple) {}

fn main() {}
