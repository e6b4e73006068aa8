// The floor of the whole-process benchmark: a program that does nothing but start, print one line
// through the standard library's streams and exit, built and linked as vortelan-cli is.
#include <iostream>

int main() {
  std::cout << "{}\n";
  return 0;
}
