// Entry point.
#include <cstdio>

int main() {
  std::printf("Emberdish 2 v. 1.0.8\n");
  return 0;
}
