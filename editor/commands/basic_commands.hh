// The commands that need no family of their own: going to a document or a
// view, opening, saving and closing, the current line's neighbours, SET,
// messages and prompts, and running other command lines or a primitive.
// Their rows are in command_registry.cc.
#pragma once

#include <string_view>

#include "editor/commands/arguments.hh"

class Editor;
class Frame;

int goDocumentCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int goViewCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int setCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int quitCommand(Editor& editor, Frame& frame, std::string_view argument);
int quitDroppingChangesCommand(Editor& editor, Frame& frame, std::string_view argument);
int topCommand(Editor& editor, Frame& frame, std::string_view argument);
int bottomCommand(Editor& editor, Frame& frame, std::string_view argument);
int splitJoinCommand(Editor& editor, Frame& frame, std::string_view argument);
int insertCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int multCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int primitiveCommand(Editor& editor, Frame& frame, std::string_view argument);
int lineReadCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int keyReadCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int messageCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int openFileCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
// The file TQ's argument names (its /asis taken off).
std::string_view openedFileName(std::string_view argument);
int runTextCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int saveCommand(Editor& editor, Frame& frame, const arguments::Parsed& argument);
int closeCommand(Editor& editor, Frame& frame, std::string_view argument);
