// Supplies the constant 41 to which Lower() adds one.
int Upper() { return 41; }
