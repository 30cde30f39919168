// The views the chat header opens over the main window, for a member who may open them all: how each opens,
// the states to look at in it (named), and how it closes. The readability suite and the screen gallery walk them.
const headerButton = (page, title) => page.locator(`[data-view="chat"] button[title="${title}"]`).first();
const escape = (page) => page.keyboard.press('Escape');

export const headerViews = [
  {
    name: 'the BOLO board',
    open: (page) => headerButton(page, 'BOLO board').click(),
    states: [['', async () => {}]],
    close: (page) => headerButton(page, 'BOLO board').click(),
  },
  {
    name: 'the bodycam grid',
    open: (page) => headerButton(page, 'Live bodycams').click(),
    states: [['', async () => {}]],
    close: escape,
  },
  {
    name: 'the clip library',
    desktopOnly: true,
    open: (page) => headerButton(page, 'Open the clip library').click(),
    states: [['', async () => {}]],
    close: escape,
  },
  {
    name: 'the MDT',
    open: (page) => headerButton(page, 'Open the MDT').click(),
    states: ['Plates', 'People', 'Fine', 'Calls'].map((tab) => [
      tab,
      (page) => page.getByRole('dialog', { name: 'MDT' }).getByRole('tab', { name: tab }).click(),
    ]),
    close: escape,
  },
  {
    name: 'the live map',
    open: (page) => headerButton(page, 'Open the live map').click(),
    states: [['', async () => {}]],
    close: escape,
  },
];
