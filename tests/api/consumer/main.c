/* A C99 program outside the tree that finds the installed library through pkg-config and calls it. */
#include <stdio.h>

#include "rymcv.h"

int main(void) {
  const RymVersionRecord* v = rymcvGetLibVersion();
  printf("%s %s\n", v->name, v->version);
  return v->build > 0 ? 0 : 1;
}
