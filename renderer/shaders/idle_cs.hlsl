// The idle thread's pass: no work.

[numthreads(1, 1, 1)]
void CSMain() {
}
