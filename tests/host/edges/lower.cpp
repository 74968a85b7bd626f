// The lower of two parts that calls the upper one: a back edge whenever it
// is listed first.
int Upper();

int Lower() { return Upper() + 1; }
