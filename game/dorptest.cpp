// placeholder entry: replaced by the game's entry
int main() { return 0; }
