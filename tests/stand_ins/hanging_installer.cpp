// Stands in for an update's installer that never finishes.

#include <chrono>
#include <thread>

int main() { std::this_thread::sleep_for(std::chrono::hours{1}); }
