/* The yardstick beside cmark: md4c's HTML renderer (Debian's libmd4c-html) over
 * a Markdown file, the HTML to standard output, as md2html writes it.
 *   md4c-html FILE.md > FILE.html
 * run.sh builds it with: cc -O2 md4c_html.c $(pkg-config --cflags --libs md4c-html) */
#include <md4c-html.h>
#include <stdio.h>
#include <stdlib.h>

static void Output(const MD_CHAR* text, MD_SIZE size, void* userdata) {
  if (fwrite(text, 1, size, (FILE*)userdata) != size) {
    perror("md4c-html: standard output");
    exit(1);
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: md4c-html FILE.md\n", stderr);
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (in == NULL) {
    perror(argv[1]);
    return 1;
  }
  size_t size = 0, capacity = 1 << 20;
  char* text = malloc(capacity);
  size_t got;
  while (text != NULL && (got = fread(text + size, 1, capacity - size, in)) > 0) {
    size += got;
    if (size == capacity) text = realloc(text, capacity *= 2);
  }
  if (text == NULL || ferror(in)) {
    perror(argv[1]);
    return 1;
  }
  fclose(in);
  static char out[1 << 16];
  setvbuf(stdout, out, _IOFBF, sizeof out);
  if (md_html(text, (MD_SIZE)size, Output, stdout, 0, 0) != 0) {
    fputs("md4c-html: the parser failed\n", stderr);
    return 1;
  }
  free(text);
  return fflush(stdout) == 0 ? 0 : 1;
}
