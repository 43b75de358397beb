// drovane in a browser: the program runs in a Web Worker (this module) that
// the page (site/page.js) starts; the page shows its frames and sends it
// the input.
#include "form1.h"
#include "page_counter.h"
#include "web_window_services.h"

int main() {
    drovane::WebWindowServices page;
    drovane::PageCounter counter;
    drovane::Form1 form(page, counter);
    page.activate(form);
}
