#pragma once

// plotdemo editor-pages [--screenshots DIR]: a plot with its run-time editor open at the size it
// opens at; with --screenshots every page and sub-page is pictured from the screen (window
// frame included) into DIR/NN-page-subpage.png and the editor's size is printed.
int RunEditorPagesDemo(int argc, char** argv);
