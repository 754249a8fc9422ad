#pragma once

// The JPEG library's decoder keeps its Huffman tables in two global arrays of
// four tables each (DC and AC). Reading a DHT segment allocates, per table, one
// lookup block for each of the 16 code lengths (2 MB a table). A decode that
// reaches the picture data frees them and clears the pointers; one that stops in
// the headers (no quantisation table, a frame it does not support, a file ending
// before its scan) returns without freeing, and the next decode clears the
// pointers: each such file lost up to 16 MB. release() frees what is left.
class JpegDecoderTables {
  public:
    // Frees the lookup blocks a decode left behind and clears their pointers;
    // nothing when it left none. Call after each decode, on the thread that decoded.
    static void release();
};
