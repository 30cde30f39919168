// Looks shared by the controls and by screens that draw their own fields.

/** Joins the classes that are set, skipping empty and false entries. */
export const cx = (...classes: (string | false | null | undefined)[]) => classes.filter(Boolean).join(' ');

/** Every text field, number field, text area and drop-down. */
export const fieldClass =
  'w-full rounded-md border border-fg/10 bg-raised/70 px-3 py-2 text-sm text-fg outline-none ' +
  'focus:border-sky-500 focus:ring-2 focus:ring-sky-500/40 disabled:cursor-not-allowed disabled:opacity-50';

/** Keyboard focus only: a mouse click leaves no ring. */
export const focusRing =
  'outline-none focus-visible:ring-2 focus-visible:ring-sky-500 focus-visible:ring-offset-2 ' +
  'focus-visible:ring-offset-white dark:focus-visible:ring-offset-neutral-900';

/**
 * How every disabled piece looks. Each piece is a native control with the disabled attribute, so the
 * browser sends it no clicks and its callbacks are not called.
 */
export const disabledLook = 'disabled:cursor-not-allowed disabled:opacity-50';
