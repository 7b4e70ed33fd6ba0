use holdfast::holdfast;

#[holdfast(project = EProj)]
#[derive(Debug)]
enum E {
    A(u8),
}
