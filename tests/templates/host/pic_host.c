/* Defines the registers of the stand-in "pic.h" and the host program's main,
 * so that a generated project links into an executable. */
#define PIC_HOST_DEFINE
#include "pic.h"

#undef main
int main(void)
{
    return 0;
}
