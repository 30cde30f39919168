/** @type {import('tailwindcss').Config} */
export default {
  content: ['./index.html', './overlay.html', './*/**/*.{ts,tsx}', '!./node_modules/**', '!./dist/**'],
  // Dark themes are marked by the "dark" class on the root element, not by the system's choice.
  darkMode: 'selector',
  theme: {
    extend: {
      // The theme's palette (see themes.css): text, its quieter kinds, the surfaces, the tinted texts, the
      // voice states and mentions.
      colors: Object.fromEntries(
        [
          'fg',
          'fg-muted',
          'fg-faint',
          'surface',
          'raised',
          'link',
          'warn',
          'danger',
          'notice',
          'ok',
          'accent',
          'own-name',
          'speaking',
          'mic-off',
          'deafened',
          'whisper',
          'mention',
        ].map((name) => [name, `rgb(var(--c-${name}) / <alpha-value>)`]),
      ),
      // The sizes the components were drawn with: a line or frame takes the text's colour unless told
      // otherwise, rings are one pixel, and the small corner, shadow and blur are the ones they expect.
      borderColor: { DEFAULT: 'currentColor' },
      ringColor: { DEFAULT: 'currentColor' },
      ringWidth: { DEFAULT: '1px' },
      borderRadius: { sm: '0.25rem' },
      boxShadow: { sm: '0 1px 3px 0 rgb(0 0 0 / 0.1), 0 1px 2px -1px rgb(0 0 0 / 0.1)' },
      blur: { sm: '8px' },
      // Entrances shared by the dialogs, toasts and meters.
      animation: {
        'fade-in': 'fade-in 0.14s ease-out',
        'scale-in': 'scale-in 0.16s ease-out',
      },
      keyframes: {
        'fade-in': { from: { opacity: '0' }, to: { opacity: '1' } },
        'scale-in': {
          from: { opacity: '0', transform: 'scale(0.96)' },
          to: { opacity: '1', transform: 'scale(1)' },
        },
      },
    },
  },
};
