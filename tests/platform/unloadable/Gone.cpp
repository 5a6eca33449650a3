// The library qvneedsgone.so is linked with, built where no loader looks: at run time it is
// not installed.
extern "C" int QvGoneValue()
{
    return 1;
}
