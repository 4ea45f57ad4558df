// A library the plugin beside it links but that the loader can't find.
int goneLibraryValue()
{
    return 1;
}
