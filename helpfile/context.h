/* Help context numbers: the windows ask for their page by these. */
#define IDH_MAIN_WINDOW 1000
#define IDH_OPTIONS 1001
#define IDH_OUTPUT 1002
