export default {
  plugins: {
    'tailwindcss/nesting': {},
    tailwindcss: {},
    // The host's web engine is Chromium 102: the prefixes it still needs.
    autoprefixer: { overrideBrowserslist: ['chrome 102'] },
  },
};
