// A DLL that does nothing, put beside the system test as a planted DLL would be.
extern "C" __declspec(dllexport) int c3wsPlanted() { return 1; }
