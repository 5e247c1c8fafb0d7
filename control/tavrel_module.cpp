// The shared library of the chess game control. Its parts are the static libraries of the
// control's folders, linked in whole.
