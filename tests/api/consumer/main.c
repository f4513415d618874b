/* A program outside the tree that finds the installed library and calls it. */
#include <stdio.h>

#include "rymcv.h"

int main(void) {
  const RymVersionRecord* v = rymcvGetLibVersion();
  printf("%s %s\n", v->name, v->version);
  return v->build > 0 ? 0 : 1;
}
