/** The path of the chevron that points to what a button opens. */
export const chevronPath = 'm9 6 6 6-6 6';
