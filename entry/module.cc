// The module DIZUZERE is the recorder core linked whole; its only exported
// symbol is LScompCall (entry/lscompcall.cc).
