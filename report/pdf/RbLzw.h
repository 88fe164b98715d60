#pragma once
// The LZW coder of the PDF images: codes of 9 to 12 bits, most significant bit first, a clear
// code (256) at the start and whenever the table is full, the end code 257 last. The stream is
// what the PDF LZWDecode filter reads with its default early change of 1.
class TStream;

// Reads the whole input from its start and appends the code stream at the output's position.
void LZWEncode(TStream& input, TStream& output);
